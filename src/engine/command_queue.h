#pragma once
// The deferred command queue: edits of the graph and the song are queued by
// the GUI thread and run between two audio blocks by the audio thread, or by
// the GUI idle while no audio runs. A lock-free single-producer (GUI),
// single-consumer (whoever runs it) ring: nothing queued is ever lost. A full
// queue makes the GUI wait for the consumer, or run the queue itself once
// the audio side has stopped. Commands queued by a running command (on
// either thread) go to a private list that the same pass runs.
//
// Command objects are created and deleted on the GUI thread: the producer
// deletes a slot's old command when it reuses the slot, so the audio thread
// never frees memory.

#include <atomic>
#include <cstdint>

class CCommand {
public:
    virtual ~CCommand() {}
    virtual void invoke(void* arg) = 0;
};

// A bound call of a member that takes one argument.
template <typename T>
class CMemberCommand : public CCommand {
public:
    typedef void (T::*Member)(void*);
    CMemberCommand(T* object, Member member) : object(object), member(member) {}
    void invoke(void* arg) override { (object->*member)(arg); }

    T* object;
    Member member;
};

class CCommandQueue {
public:
    static constexpr int kEntries = 128;
    static constexpr int kMaxWaiting = 127;

    CCommandQueue();
    ~CCommandQueue();  // deletes every command it holds (GUI thread)
    CCommandQueue(const CCommandQueue&) = delete;
    CCommandQueue& operator=(const CCommandQueue&) = delete;

    // Takes ownership of the command. From the GUI thread, or from a command
    // that the queue is running. Never drops: on a full queue it waits (see
    // above). Returns false only for a null command.
    bool add(CCommand* command, void* arg);
    // fromIdle: the GUI idle's call (runs only after more than 10 idle calls
    // without an audio-side run); otherwise the audio thread's call.
    void run(bool fromIdle);
    // Entries waiting now.
    int waiting() const;
    bool empty() const { return waiting() == 0; }
    // GUI thread: returns once every queued command has run (running the
    // queue itself when the audio side is stopped). At once when called from
    // inside a run.
    void flush();
    // True on the thread that is running the queue, while it runs.
    bool runningHere() const;

    // How long a full queue lets the GUI wait for an audio-side run before
    // it takes the audio side for stopped and runs the queue itself (ms).
    int32_t stalledAfterMs = 500;

    // The project's engine-busy word: a run from the GUI idle claims it (0 to
    // 2) so it never overlaps an audio block, which holds it (0 to 1) while
    // it runs. None: no guard.
    std::atomic<int32_t>* engineGuard = nullptr;

    std::atomic<bool> running;
    std::atomic<bool> idleMode;
    std::atomic<int32_t> idleCounter;
    std::atomic<uint32_t> audioRuns;  // counts audio-side runs

private:
    void drain();
    void deleteSpilled();
    // GUI side: waits one step for the consumer; true when the audio side
    // looks stopped (then the caller runs the queue itself).
    bool waitForConsumer(uint32_t& lastRuns, int& stalledMs);

    struct Entry {
        CCommand* command;
        void* arg;
    };
    Entry ring[kEntries];
    std::atomic<uint32_t> head;  // next slot the producer fills
    std::atomic<uint32_t> tail;  // next slot the consumer runs
    // Commands queued from inside a run, run in the same pass.
    Entry nested[kEntries];
    int32_t nestedCount;
    std::atomic<const void*> runner;  // the thread running, while running
    CCommand* spilled[kEntries];      // nested commands to delete on the GUI side
    std::atomic<int32_t> spilledCount;
};
