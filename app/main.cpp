/*
 * Entry point: returns what RunVextrane makes of the command line.
 */
#include "app/vextraneapp.h"

int main(int argc, char** argv)
{
    return RunVextrane(argc, argv);
}
