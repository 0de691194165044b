// window_ping WINDOW_ID: pings a top-level window with _NET_WM_PING, one ping after another, until it is
// sent SIGTERM or SIGINT or the window is unmapped, then prints "PINGS UNANSWERED LONGEST_MS". The toolkit answers a
// ping on the window's GUI thread, so the time to the answer is how long that thread takes to get to its events: a
// program whose GUI thread is stuck answers late or not at all. A ping still unanswered at the end after a
// second or more counts as unanswered, and its wait so far as its time; one sent less than a second before
// the end, or to a window that then went away, does not count.

#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t stop_requested = 0;

void request_stop(int)
{
    stop_requested = 1;
}

long elapsed_ms(Clock::time_point since)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// A ping sent to a window that has just gone is an error the display reports: not a reason to end.
int ignore_error(Display*, XErrorEvent*)
{
    return 0;
}

enum class Answer {
    answered,
    stopped,
    window_gone,
};

// Waits until the answer to ping `token` reaches the root window, a stop is requested or `window` goes.
Answer wait_for_answer(Display* display, Window window, Atom ping, long token)
{
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (!stop_requested) {
        while (XPending(display) > 0) {
            XEvent event{};
            XNextEvent(display, &event);
            if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == ping &&
                event.xclient.data.l[1] == token)
                return Answer::answered;
            if ((event.type == UnmapNotify || event.type == DestroyNotify) && event.xany.window == window)
                return Answer::window_gone;
        }
        poll(&connection, 1, 50);
    }
    return Answer::stopped;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: window_ping WINDOW_ID\n", stderr);
        return 2;
    }
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) {
        std::fputs("window_ping: cannot open the display\n", stderr);
        return 1;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    std::signal(SIGTERM, request_stop);
    std::signal(SIGINT, request_stop);
    XSetErrorHandler(ignore_error);
    const Window root = DefaultRootWindow(display.get());
    const Atom protocols = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display.get(), "_NET_WM_PING", False);
    // The answer goes to the root window for the window manager, which this display does not have: to
    // whoever selects one of two masks there, which toolkits pick differently.
    XSelectInput(display.get(), root, StructureNotifyMask | SubstructureNotifyMask);
    XSelectInput(display.get(), window, StructureNotifyMask);

    long pings = 0;
    long unanswered = 0;
    long longest_ms = 0;
    while (!stop_requested) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(ping);
        event.xclient.data.l[1] = ++pings;
        event.xclient.data.l[2] = static_cast<long>(window);
        const Clock::time_point sent = Clock::now();
        XSendEvent(display.get(), window, False, NoEventMask, &event);
        XFlush(display.get());
        const Answer answer = wait_for_answer(display.get(), window, ping, pings);
        const long waited_ms = elapsed_ms(sent);
        if (answer == Answer::window_gone || (answer == Answer::stopped && waited_ms < 1000)) {
            --pings;
            break;
        }
        unanswered += answer == Answer::answered ? 0 : 1;
        longest_ms = std::max(longest_ms, waited_ms);
        poll(nullptr, 0, 50);
    }
    std::printf("%ld %ld %ld\n", pings, unanswered, longest_ms);
    return 0;
}
