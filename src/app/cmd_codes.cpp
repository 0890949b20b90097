#include "commands.h"
#include "mainform.h"

void InstallCodeCommands(TFormmain* main) {
    (void)main;
}
