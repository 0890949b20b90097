/*
 * Picks the folder for automatic backups, shows it in the backup window if there is one and saves
 * it as StrAutoPath.
 */
#include "qdlj2.h"

#include "core/global.h"
#include "platform/ui/prompt.h"
#include "xtbf.h"

#include <QLineEdit>

// The final false turns off the ready and read-only drive tests; the write trial remains.
TFormqdlj2::TFormqdlj2(QWidget* owner)
    : TFolderPicker(owner, QStringLiteral("自动备份路径选择"),
                    QStringLiteral("提示：双击左上边的列表可以选择备份路径！"), QStringLiteral("软件提示"), false) {
    setObjectName(QStringLiteral("Formqdlj2"));
}

void TFormqdlj2::BitBtn2Click() {
    const QString f = chosenFolder();
    if (Formxtbf)
        Formxtbf->Edit213->setText(f);
    GlobalSettings->SaveSettingOrSay(&TGlobal::StrAutoPath, f);
    done(Prompt::mrYes);
}
