/*
 * Prints a text and its length, then ends with status 3.
 */
#include <stdio.h>
#include <string.h>

int main(void)
{
    char text[64];
    strcpy(text, "hello from C");
    printf("%s %zu\n", text, strlen(text));
    puts("done");
    return 3;
}
