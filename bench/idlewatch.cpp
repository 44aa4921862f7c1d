// idlewatch.cpp -- an idle program's wake-ups and processor time from its /proc counters, and its quit
//
// Runs inside an emulated handheld beside the game, as root (the handheld
// harnesses' --bench modes build it statically and start it):
//
//   idlewatch NAME LOG MARKER SETTLE SECONDS [ENDMARKER]
//
// waits for a process whose command name is NAME, then for LOG (a copy of
// its output) to hold MARKER, then SETTLE seconds more, and counts over
// SECONDS: the context switches of all its threads, voluntary and
// involuntary (/proc/PID/task/*/status), each one a wake-up, and its user
// and system time (/proc/PID/stat).  Then it sends SIGTERM and times, in
// milliseconds, until ENDMARKER appears in LOG (the game's last line, once
// it has shut SDL down) and until the process has ended.  Both waits block
// (inotify, a pidfd), so that the watching takes no processor from the
// game.  It prints its figures as "idlewatch: KEY=VALUE ..." lines for the
// host to read off the console, with a line for each thread that woke.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <map>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

const double LOOK_S = 0.1;        // between looks for the process and the marker
const int FIND_LIMIT_S = 900;     // for the process and its marker, under TCG on a busy machine
const int QUIT_LIMIT_MS = 30000;

struct Thread {
    std::string name;
    long long voluntary = 0, involuntary = 0;
};

struct Counters {
    std::map<int, Thread> threads;
    long long ticks = 0;          // utime + stime of the whole process
    long long runns = 0;          // run time from schedstat, 0 when the kernel keeps none
    double at = 0;                // CLOCK_MONOTONIC, seconds
};

double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

void snooze(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

std::string slurp(const std::string &path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

long long field(const std::string &status, const char *key)
{
    std::string::size_type at = status.find(key);
    return at == std::string::npos ? 0 : std::atoll(status.c_str() + at + std::strlen(key));
}

std::string firstline(const std::string &text)
{
    return text.substr(0, text.find('\n'));
}

// The process whose command name is name, 0 when none.
int findprocess(const std::string &name)
{
    DIR *proc = opendir("/proc");
    if (!proc)
        return 0;
    int found = 0;
    while (dirent *entry = readdir(proc)) {
        int pid = std::atoi(entry->d_name);
        if (pid > 0 && firstline(slurp("/proc/" + std::string(entry->d_name) + "/comm")) == name) {
            found = pid;
            break;
        }
    }
    closedir(proc);
    return found;
}

bool sample(int pid, Counters &c)
{
    std::string base = "/proc/" + std::to_string(pid);
    c.at = now();
    std::string stat = slurp(base + "/stat");
    // The fields after the command name, which may hold spaces and ends at
    // the last ')': state is the third field, utime and stime the 14th and
    // 15th.
    std::string::size_type name = stat.rfind(')');
    if (name == std::string::npos)
        return false;
    std::istringstream rest(stat.substr(name + 2));
    std::string skip;
    for (int i = 3; i < 14; i++)
        rest >> skip;
    long long utime = 0, stime = 0;
    rest >> utime >> stime;
    c.ticks = utime + stime;
    DIR *tasks = opendir((base + "/task").c_str());
    if (!tasks)
        return false;
    while (dirent *entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        std::string task = base + "/task/" + entry->d_name;
        std::string status = slurp(task + "/status");
        Thread &t = c.threads[std::atoi(entry->d_name)];
        t.name = firstline(slurp(task + "/comm"));
        t.voluntary = field(status, "\nvoluntary_ctxt_switches:");
        t.involuntary = field(status, "\nnonvoluntary_ctxt_switches:");
        c.runns += std::atoll(slurp(task + "/schedstat").c_str());
    }
    closedir(tasks);
    return !c.threads.empty();
}

void report(const Counters &before, const Counters &after)
{
    double span = after.at - before.at;
    long long voluntary = 0, involuntary = 0;
    for (const auto &[tid, t] : after.threads) {
        auto was = before.threads.find(tid);
        long long v = t.voluntary, n = t.involuntary;
        if (was != before.threads.end()) {
            v -= was->second.voluntary;
            n -= was->second.involuntary;
        }
        voluntary += v;
        involuntary += n;
        if (v + n)
            std::printf("idlewatch: thread=%d name=%s voluntary=%lld involuntary=%lld\n",
                        tid, t.name.c_str(), v, n);
    }
    std::printf("idlewatch: seconds=%.2f threads=%zu voluntary=%lld involuntary=%lld"
                " wakeups_per_s=%.2f ticks=%lld cpu_percent=%.3f run_percent=%.3f\n",
                span, after.threads.size(), voluntary, involuntary, (voluntary + involuntary) / span,
                after.ticks - before.ticks,
                100.0 * (after.ticks - before.ticks) / sysconf(_SC_CLK_TCK) / span,
                (after.runns - before.runns) / 1e7 / span);
    std::fflush(stdout);
}

long msince(double start)
{
    return long((now() - start) * 1000 + 0.5);
}

// Sends SIGTERM and prints the milliseconds until endmarker shows in the
// log after it (the log's copier may write it after the end) and until the
// process has ended.
bool quit(int pid, const std::string &log, const std::string &endmarker)
{
    int ended = syscall(SYS_pidfd_open, pid, 0);
    if (ended < 0) {
        std::printf("idlewatch: error=no pidfd_open (Linux 5.3 or newer): %s\n", std::strerror(errno));
        return false;
    }
    int changed = -1;
    if (!endmarker.empty()) {
        changed = inotify_init1(IN_NONBLOCK);
        inotify_add_watch(changed, log.c_str(), IN_MODIFY);
    }
    std::string::size_type seen = slurp(log).size();
    long leftms = -1, endms = -1;
    double start = now();
    if (kill(pid, SIGTERM) != 0)
        return false;
    // Each wait ends when its file descriptor is set aside (-1, which poll
    // skips); the marker is given 2 s after the end.
    while ((ended >= 0 || changed >= 0) && msince(start) < QUIT_LIMIT_MS
           && (ended >= 0 || msince(start) < endms + 2000)) {
        pollfd p[2] = {{ended, POLLIN, 0}, {changed, POLLIN, 0}};
        if (poll(p, 2, 100) <= 0)
            continue;
        if (p[1].revents) {
            char drain[4096];
            while (read(changed, drain, sizeof drain) > 0) {
            }
            std::string text = slurp(log);
            if (text.size() > seen && text.find(endmarker, seen) != std::string::npos) {
                leftms = msince(start);
                close(changed);
                changed = -1;
            }
        }
        if (p[0].revents) {
            endms = msince(start);
            close(ended);
            ended = -1;
        }
    }
    if (changed >= 0)
        close(changed);
    if (ended >= 0)
        close(ended);
    if (endms < 0) {
        std::printf("idlewatch: error=no end within %d ms of SIGTERM\n", QUIT_LIMIT_MS);
        return false;
    }
    std::printf("idlewatch: quit_ms=%ld goodbye_ms=%ld\n", endms, leftms);
    return true;
}

}

int main(int argc, char **argv)
{
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "usage: idlewatch NAME LOG MARKER SETTLE SECONDS [ENDMARKER]\n");
        return 2;
    }
    std::string name = argv[1], log = argv[2], marker = argv[3], endmarker = argc == 7 ? argv[6] : "";
    double settle = std::atof(argv[4]), seconds = std::atof(argv[5]);
    double limit = now() + FIND_LIMIT_S;
    int pid = 0;
    while (!(pid = findprocess(name)) || slurp(log).find(marker) == std::string::npos) {
        if (now() > limit) {
            std::printf("idlewatch: error=%s\n", pid ? "no marker in the log" : "no such process");
            return 1;
        }
        snooze(LOOK_S);
    }
    snooze(settle);
    Counters before, after;
    if (!sample(pid, before)) {
        std::printf("idlewatch: error=the process ended before the count\n");
        return 1;
    }
    snooze(seconds);
    if (!sample(pid, after)) {
        std::printf("idlewatch: error=the process ended during the count\n");
        return 1;
    }
    report(before, after);
    return quit(pid, log, endmarker) ? 0 : 1;
}
