#include "commands.h"
#include "mainform.h"

void InstallDriverCommands(TFormmain* main) {
    (void)main;
}
