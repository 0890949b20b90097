#include "commands.h"
#include "mainform.h"

void InstallVehicleCommands(TFormmain* main) {
    (void)main;
}
