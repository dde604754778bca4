#include <signal.h>
#include <stdio.h>
#include <unistd.h>

/* Leaves a child behind that ignores SIGHUP; its number goes to child.pid. */
int main(void)
{
    signal(SIGHUP, SIG_IGN);
    pid_t child = fork();
    if (child == 0) {
        sleep(600);
        return 0;
    }
    FILE* file = fopen("child.pid", "w");
    fprintf(file, "%d\n", (int)child);
    fclose(file);
    return 0;
}
