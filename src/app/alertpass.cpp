#include "commands.h"
#include "mainform.h"

void RunAlertPass(TFormmain* main) {
    (void)main;
}
