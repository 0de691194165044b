// The least any program woken every 10 ms costs on this machine: a bare loop that sleeps 10 ms at a time.
#define _GNU_SOURCE
#include <poll.h>

int main(void)
{
    const struct timespec pause = {0, 10000000};
    for (;;)
        ppoll(0, 0, &pause, 0);
}
