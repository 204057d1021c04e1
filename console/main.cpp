// The monitoring console.
#include "console/ConsoleStart.h"

int main(int argc, char** argv)
{
    return RunConsole(argc, argv);
}
