/*
 * Starts the platform runtime, runs the program, then exits through the runtime.
 */
#include "app/program.h"
#include "platform/runtime/runtime.h"

int main(int argc, char** argv)
{
    platform::init_runtime(argc, argv);
    quvanto::program_main();
    platform::exit_program();
}
