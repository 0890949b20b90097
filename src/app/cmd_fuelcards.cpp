#include "commands.h"
#include "mainform.h"

void InstallFuelCardCommands(TFormmain* main) {
    (void)main;
}
