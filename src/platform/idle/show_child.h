#pragma once

#include <sys/types.h>

#include <string>

namespace ravelmoor::idle {

// The full-screen show as a child process: `PROGRAM /s`, with the idle
// copy's environment, so it runs exactly as a show started by hand does
// (the running flag, the music, the speed, every monitor). Its end is
// watched through a process descriptor, which poll reports readable.
class ShowChild {
public:
    explicit ShowChild(std::string program) : program_(std::move(program)) {}
    ~ShowChild();
    ShowChild(const ShowChild&) = delete;
    ShowChild& operator=(const ShowChild&) = delete;

    // Starts the show; false (with one line said) when it cannot.
    bool Start();
    bool Running() const { return pid_ > 0; }
    // Readable once the show has ended; -1 while none runs.
    int EndFd() const { return endFd_; }
    // Reaps the show if it has ended; true when it has.
    bool Reap();
    // Ends a running show as a host does, with SIGTERM, and waits for it
    // a little over a second; one that is still there then is killed.
    void Stop();

private:
    void Forget();

    std::string program_;
    pid_t pid_ = -1;
    int endFd_ = -1;
};

}  // namespace ravelmoor::idle
