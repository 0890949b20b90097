#include "commands.h"
#include "mainform.h"

void InstallPeopleCommands(TFormmain* main) {
    (void)main;
}
