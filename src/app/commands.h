#pragma once

class TFormmain;

// Connects the menu items and shortcut buttons to the windows they open.
void InstallMainCommands(TFormmain* main);
// The due-date alert pass, three seconds after a successful login.
void RunAlertPass(TFormmain* main);
// Applies the logged-in operator's rights to the main menu.
void ApplyRights(TFormmain* main);
