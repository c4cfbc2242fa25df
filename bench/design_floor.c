/* The least that a fetch of this design must do, as the floor of bench/run's fetch row:
 * start the program with its standard output on a pipe, read all of it into memory,
 * write it to a new temporary file beside the target, fsync it, rename it over the
 * target, and fsync the directory.
 *
 *   design_floor TARGET PROGRAM [ARG...]
 *
 * It is a bench tool, not part of yulegrab: errors end it with status 1.
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <libgen.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

static void die(const char *what) {
    perror(what);
    exit(1);
}

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: design_floor TARGET PROGRAM [ARG...]\n");
        return 2;
    }
    const char *target = argv[1];
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) die("pipe2");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[2], &actions, NULL, argv + 2, environ);
    if (rc != 0) {
        fprintf(stderr, "design_floor: cannot start %s: %s\n", argv[2], strerror(rc));
        return 1;
    }
    close(out[1]);

    size_t size = 0, room = 64 * 1024;
    char *data = malloc(room);
    if (data == NULL) die("malloc");
    for (;;) {
        if (size == room) {
            room *= 2;
            data = realloc(data, room);
            if (data == NULL) die("realloc");
        }
        ssize_t got = read(out[0], data + size, room - size);
        if (got < 0) die("read");
        if (got == 0) break;
        size += (size_t)got;
    }
    int status;
    if (waitpid(pid, &status, 0) < 0) die("waitpid");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "design_floor: %s failed\n", argv[2]);
        return 1;
    }

    char temp[4096], dir[4096];
    snprintf(temp, sizeof temp, "%s.XXXXXX", target);
    snprintf(dir, sizeof dir, "%s", target);
    int fd = mkostemp(temp, O_CLOEXEC);
    if (fd < 0) die("mkostemp");
    for (size_t done = 0; done < size;) {
        ssize_t put = write(fd, data + done, size - done);
        if (put < 0) die("write");
        done += (size_t)put;
    }
    if (fsync(fd) != 0) die("fsync");
    if (close(fd) != 0) die("close");
    if (rename(temp, target) != 0) die("rename");
    int dfd = open(dirname(dir), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) die("open directory");
    if (fsync(dfd) != 0) die("fsync directory");
    close(dfd);
    free(data);
    return 0;
}
