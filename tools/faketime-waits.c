// Loaded before libfaketime when the tests run with a shifted clock. libfaketime
// 0.9.10 shifts the clocks as asked but also bends the waiting calls: absolute
// monotonic sleeps fail with EINVAL and some timeouts fire only after the whole
// shift has passed. Under a plain offset no wait needs bending, so these hand
// every wait to the C library as it was asked, moving only deadlines given on the
// shifted wall clock.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <poll.h>
#include <semaphore.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/epoll.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

static void* libc_handle(void) {
    static void* h;
    if (!h) h = dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD);
    return h;
}

#define REAL(name) ((__typeof__(&name))real_sym(#name))
static void* real_sym(const char* name) {
    void* s = dlsym(libc_handle(), name);
    if (!s) abort();
    return s;
}

// The shift in seconds, from FAKETIME="+N" / "-N" as tools/test sets it.
static long shift(void) {
    static int read;
    static long value;
    if (!read) {
        const char* f = getenv("FAKETIME");
        if (f && (f[0] == '+' || f[0] == '-')) value = strtol(f, NULL, 10);
        read = 1;
    }
    return value;
}

static struct timespec unshift(const struct timespec* t) {
    struct timespec r = *t;
    r.tv_sec -= shift();
    return r;
}

static int wall(clockid_t c) {
    return c == CLOCK_REALTIME || c == CLOCK_REALTIME_COARSE || c == CLOCK_TAI;
}

int clock_nanosleep(clockid_t c, int flags, const struct timespec* req, struct timespec* rem) {
    if ((flags & TIMER_ABSTIME) && wall(c)) {
        const struct timespec r = unshift(req);
        return REAL(clock_nanosleep)(c, flags, &r, rem);
    }
    return REAL(clock_nanosleep)(c, flags, req, rem);
}

int nanosleep(const struct timespec* req, struct timespec* rem) {
    return REAL(nanosleep)(req, rem);
}
int usleep(useconds_t u) {
    return REAL(usleep)(u);
}
unsigned int sleep(unsigned int s) {
    return REAL(sleep)(s);
}
unsigned int alarm(unsigned int s) {
    return REAL(alarm)(s);
}

int poll(struct pollfd* fds, nfds_t n, int timeout) {
    return REAL(poll)(fds, n, timeout);
}
int ppoll(struct pollfd* fds, nfds_t n, const struct timespec* t, const sigset_t* m) {
    return REAL(ppoll)(fds, n, t, m);
}
int select(int n, fd_set* r, fd_set* w, fd_set* e, struct timeval* t) {
    return REAL(select)(n, r, w, e, t);
}
int pselect(int n, fd_set* r, fd_set* w, fd_set* e, const struct timespec* t, const sigset_t* m) {
    return REAL(pselect)(n, r, w, e, t, m);
}
int epoll_wait(int fd, struct epoll_event* ev, int n, int timeout) {
    return REAL(epoll_wait)(fd, ev, n, timeout);
}
int epoll_pwait(int fd, struct epoll_event* ev, int n, int timeout, const sigset_t* m) {
    return REAL(epoll_pwait)(fd, ev, n, timeout, m);
}

int sem_timedwait(sem_t* s, const struct timespec* t) {
    const struct timespec r = unshift(t);
    return REAL(sem_timedwait)(s, &r);
}
