#include "commands.h"

#include "core/forms.h"
#include "mainform.h"

#include <QAction>
#include <QPushButton>
#include <QToolButton>

void InstallMainCommands(TFormmain* m) {
    // Shortcut buttons gated on their menu items run that item's command.
    auto clicks = [m](const char* item) {
        return [m, item] {
            if (QAction* a = m->menuItem(QLatin1String(item))) a->trigger();
        };
    };
    m->gatedButton(m->spSkinSpeedButton[2], QStringLiteral("s_sqdgl"), clicks("s_sqdgl"));
    m->gatedButton(m->spSkinSpeedButton[3], QStringLiteral("s_wzjl"), clicks("s_wzjl"));
    m->gatedButton(m->spSkinSpeedButton[5], QStringLiteral("s_njjl"), clicks("s_njjl"));
    m->gatedButton(m->spSkinSpeedButton[6], QStringLiteral("s_bxjl"), clicks("s_bxjl"));
    m->gatedButton(m->spSkinSpeedButton[7], QStringLiteral("s_dqtx"), clicks("s_dqtx"));
    m->gatedButton(m->spSkinSpeedButton[8], QStringLiteral("s_clfymxcx"), clicks("s_clfymxcx"));
    m->gatedButton(m->spSkinSpeedButton[9], QStringLiteral("s_cllrtj"), clicks("s_cllrtj"));
    m->gatedButton(m->spSkinSpeedButton[10], QStringLiteral("s_jsyccmxcx"), clicks("s_jsyccmxcx"));
}
