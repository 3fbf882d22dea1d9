// libfolderdelay.so: LD_PRELOAD it to add TONVELLA_FOLDER_DELAY_US microseconds to every
// folder a program opens, as a folder on a network share would cost. Folders are caught
// where the C library opens them: opendir, fdopendir, and open, open64, openat and
// openat64 (with their fortified forms) when asked for O_DIRECTORY. A folder opened with
// openat and then handed to fdopendir, as GNU find does, pays once.
// With TONVELLA_FOLDER_DELAY_COUNT set to a file name, each process appends to it, at
// exit, how many folders paid the delay, so a benchmark can check that its tools were
// caught once per folder. With TONVELLA_FOLDER_DELAY_UNDER set to a folder, only folders
// opened by a path under it pay (a slow share beside a quick system, so that a whole
// program can start quickly and then search the share); a folder opened by descriptor or
// by a relative name then never pays.
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#define MARKED_FDS 65536

static long delay_us = -1;
static atomic_ulong delayed_count;
// Folders that paid at open, so that a later fdopendir of the same descriptor does not
// pay again.
static atomic_uchar paid_fd[MARKED_FDS];

static long delay(void)
{
    if (delay_us < 0) {
        const char *text = getenv("TONVELLA_FOLDER_DELAY_US");
        delay_us = text ? strtol(text, NULL, 10) : 0;
        if (delay_us < 0)
            delay_us = 0;
    }
    return delay_us;
}

static int under_share(const char *path)
{
    static const char *share;
    static int known;
    if (!known) {
        share = getenv("TONVELLA_FOLDER_DELAY_UNDER");
        known = 1;
    }
    if (!share || !*share)
        return 1;
    return path && strncmp(path, share, strlen(share)) == 0;
}

static void pay(const char *path)
{
    if (!under_share(path))
        return;
    const long us = delay();
    if (us <= 0)
        return;
    atomic_fetch_add(&delayed_count, 1);
    struct timespec left = {us / 1000000, (us % 1000000) * 1000};
    const int saved = errno;
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    errno = saved;
}

static void mark(int fd, int paid)
{
    if (fd >= 0 && fd < MARKED_FDS)
        atomic_store(&paid_fd[fd], (unsigned char)paid);
}

// Points *slot, a function pointer, at the next definition of name (the C library's).
// Copied as bytes: ISO C has no conversion from an object pointer to a function pointer.
static void bind_next(void *slot, const char *name)
{
    void *f = dlsym(RTLD_NEXT, name);
    if (!f) {
        fprintf(stderr, "folderdelay: no %s\n", name);
        abort();
    }
    memcpy(slot, &f, sizeof f);
}

static int after_open(const char *path, int fd, int flags)
{
    if (fd >= 0) {
        if (flags & O_DIRECTORY)
            pay(path);
        mark(fd, (flags & O_DIRECTORY) != 0);
    }
    return fd;
}

static mode_t mode_of(int flags, va_list ap)
{
    return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(ap, int) : 0;
}

#define OPEN_LIKE(name)                                                                  \
    int name(const char *path, int flags, ...)                                           \
    {                                                                                    \
        static int (*real)(const char *, int, ...);                                      \
        if (!real)                                                                       \
            bind_next(&real, #name);                         \
        va_list ap;                                                                      \
        va_start(ap, flags);                                                             \
        const mode_t mode = mode_of(flags, ap);                                          \
        va_end(ap);                                                                      \
        return after_open(path, real(path, flags, mode), flags);                               \
    }

#define OPENAT_LIKE(name)                                                                \
    int name(int dirfd, const char *path, int flags, ...)                                \
    {                                                                                    \
        static int (*real)(int, const char *, int, ...);                                 \
        if (!real)                                                                       \
            bind_next(&real, #name);                    \
        va_list ap;                                                                      \
        va_start(ap, flags);                                                             \
        const mode_t mode = mode_of(flags, ap);                                          \
        va_end(ap);                                                                      \
        return after_open(path, real(dirfd, path, flags, mode), flags);                        \
    }

#define FORTIFIED_OPEN(name)                                                             \
    int name(const char *path, int flags)                                                \
    {                                                                                    \
        static int (*real)(const char *, int);                                          \
        if (!real)                                                                       \
            bind_next(&real, #name);                              \
        return after_open(path, real(path, flags), flags);                                     \
    }

#define FORTIFIED_OPENAT(name)                                                           \
    int name(int dirfd, const char *path, int flags)                                     \
    {                                                                                    \
        static int (*real)(int, const char *, int);                                      \
        if (!real)                                                                       \
            bind_next(&real, #name);                         \
        return after_open(path, real(dirfd, path, flags), flags);                              \
    }

OPEN_LIKE(open)
OPEN_LIKE(open64)
OPENAT_LIKE(openat)
OPENAT_LIKE(openat64)
FORTIFIED_OPEN(__open_2)
FORTIFIED_OPEN(__open64_2)
FORTIFIED_OPENAT(__openat_2)
FORTIFIED_OPENAT(__openat64_2)

DIR *opendir(const char *path)
{
    static DIR *(*real)(const char *);
    if (!real)
        bind_next(&real, "opendir");
    DIR *dir = real(path);
    if (dir) {
        pay(path);
        mark(dirfd(dir), 0);
    }
    return dir;
}

DIR *fdopendir(int fd)
{
    static DIR *(*real)(int);
    if (!real)
        bind_next(&real, "fdopendir");
    DIR *dir = real(fd);
    if (dir) {
        const int paid = fd >= 0 && fd < MARKED_FDS && atomic_exchange(&paid_fd[fd], 0);
        if (!paid)
            pay(NULL);
    }
    return dir;
}

__attribute__((destructor)) static void report(void)
{
    const char *file = getenv("TONVELLA_FOLDER_DELAY_COUNT");
    if (!file || !*file)
        return;
    FILE *out = fopen(file, "ae");
    if (!out)
        return;
    fprintf(out, "%lu\n", (unsigned long)atomic_load(&delayed_count));
    fclose(out);
}
