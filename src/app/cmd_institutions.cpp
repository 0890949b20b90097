#include "commands.h"
#include "mainform.h"

void InstallInstitutionCommands(TFormmain* main) {
    (void)main;
}
