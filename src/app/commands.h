#pragma once

class TFormmain;

// Connects the menu items and shortcut buttons to the windows they open.
void InstallMainCommands(TFormmain* main);
// Registers every window that other areas open by class name (see WindowRegistry);
// also called by the tests, which have no main window.
void RegisterAllWindows();
// The due-date alert pass, three seconds after a successful login.
void RunAlertPass(TFormmain* main);
// Applies the logged-in operator's rights to the main menu.
void ApplyRights(TFormmain* main);

// One installer per group of windows: wires its menu items and buttons (main may
// be null: then it only registers its windows).
void InstallAdminCommands(TFormmain* main);       // operators, rights
void InstallCodeCommands(TFormmain* main);        // code names, auxiliary lists, partners, pick lists
void InstallPeopleCommands(TFormmain* main);      // departments, VIP guests, employees, parts
void InstallDriverCommands(TFormmain* main);      // drivers and pictures
void InstallFuelCardCommands(TFormmain* main);    // fuel cards and top-ups
void InstallInstitutionCommands(TFormmain* main); // institutions and region tree
void InstallVehicleCommands(TFormmain* main);     // vehicle file and pictures
void InstallReminderCommands(TFormmain* main);    // desktop alerts and reminder centre
void InstallVehicleUseACommands(TFormmain* main); // vehicle-use requests and approval
void InstallVehicleUseBCommands(TFormmain* main); // dispatch list, dispatch and return
void InstallVehicleUseCCommands(TFormmain* main); // refuelling, its statistics, status board
void InstallInspectionCommands(TFormmain* main);   // annual inspections and insurance
void InstallStatsCommands(TFormmain* main);       // cost, income and profit statistics
void InstallStats2Commands(TFormmain* main);      // dispatch and driver statistics
void InstallItemCommands(TFormmain* main);         // second-level maintenance, other items, income
void InstallIncidentCommands(TFormmain* main);    // traffic violations and accidents
void InstallEtcCommands(TFormmain* main);         // ETC cards, top-ups and consumption
void InstallRepairCommands(TFormmain* main);      // repair orders, pick-up, repair records
void InstallLeaveFeeCommands(TFormmain* main);     // drivers' leave, fee payments
void InstallStats3Commands(TFormmain* main);      // fuel, leave, repair-part statistics, status query
void InstallDebtCommands(TFormmain* main);        // customer debts and repayments, debt statistics
