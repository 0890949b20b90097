#include "commands.h"
#include "mainform.h"

void InstallReminderCommands(TFormmain* main) {
    (void)main;
}
