#include "platform/idle/show_child.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace ravelmoor::idle {
namespace {

int OpenProcessFd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

// Whether the process behind `fd` ends within `ms` milliseconds; another
// signal arriving meanwhile does not cut the wait short.
bool EndsWithin(int fd, int ms) {
    if (fd < 0) return false;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long deadline = now.tv_sec * 1000LL + now.tv_nsec / 1000000 + ms;
    for (;;) {
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long long left = deadline - (now.tv_sec * 1000LL + now.tv_nsec / 1000000);
        if (left <= 0) return false;
        pollfd ended{fd, POLLIN, 0};
        const int ready = poll(&ended, 1, static_cast<int>(left));
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR) return false;
    }
}

}  // namespace

ShowChild::~ShowChild() { Stop(); }

bool ShowChild::Start() {
    if (Running()) return true;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        std::fprintf(stderr, "ravelmoor: cannot start the show: %s\n", std::strerror(errno));
        return false;
    }
    if (pid == 0) {
        // Signals the idle copy catches go back to their defaults with the
        // exec; the show installs its own. Should the idle copy be killed
        // outright, the show goes with it, flag cleared, as on SIGTERM.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(0);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        char show[] = "/s";
        char* argv[] = {program_.data(), show, nullptr};
        execv(program_.c_str(), argv);
        std::fprintf(stderr, "ravelmoor: cannot start %s: %s\n", program_.c_str(),
                     std::strerror(errno));
        _exit(127);
    }
    pid_ = pid;
    endFd_ = OpenProcessFd(pid);
    if (endFd_ < 0) {
        std::fprintf(stderr, "ravelmoor: cannot watch the show: %s\n", std::strerror(errno));
        Stop();
        return false;
    }
    return true;
}

bool ShowChild::Reap() {
    if (!Running()) return true;
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == 0) return false;
    Forget();
    return true;
}

void ShowChild::Stop() {
    if (!Running()) return;
    kill(pid_, SIGTERM);
    // The show ends within a second of SIGTERM; the descriptor says when.
    if (!EndsWithin(endFd_, 1200)) kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    Forget();
}

void ShowChild::Forget() {
    if (endFd_ >= 0) close(endFd_);
    endFd_ = -1;
    pid_ = -1;
}

}  // namespace ravelmoor::idle
