// Widget tests run the real runtime on Qt's offscreen platform: no display needed.
#include "platform/runtime/runtime.h"
#include "platform/system/processes.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::init_runtime(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    // A test's workers (picture loaders, fills) are never joined and may still run: leave as the program
    // does, since returning from main would destroy Qt's objects and ours under them.
    platform::end_process(RUN_ALL_TESTS());
}
