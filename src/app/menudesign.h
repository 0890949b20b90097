#pragma once
#include <QList>
#include <QString>

// The main menu as designed: component name, caption, and design states.
struct MenuItemDesign {
    const char* name;
    const char* caption;
    bool enabled;
    bool visible;
};

struct TopMenuDesign {
    const char* name;
    const char* caption;
    QList<MenuItemDesign> items;
};

const QList<TopMenuDesign>& MainMenuDesign();
