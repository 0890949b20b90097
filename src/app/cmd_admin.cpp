#include "commands.h"
#include "mainform.h"

void InstallAdminCommands(TFormmain* main) {
    (void)main;
}
