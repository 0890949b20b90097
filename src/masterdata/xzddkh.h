#pragma once
#include "core/kit/editor.h"

class QComboBox;
class QLabel;
class QLineEdit;

// Institution editor: adds institutions under a region node (InstitutionEditMode
// false) or changes one by its document number (true).
class TFormxzddkh : public Editor {
    Q_OBJECT
public:
    explicit TFormxzddkh(QWidget* owner = nullptr);

    QComboBox* cbzg;
    QLineEdit* edwdjh;
    QLabel* Label13; // "类别名称："
    QLabel* lblNodeCaption;
    QLabel* lblNodeIndex;
    QLabel* lblParentIndex;
    QLabel* lblParentCaption;
    QPushButton* ini; // reset (hidden)

    // Empties the fields, reloads the competent bodies, draws a fresh number.
    void iniClick();

protected:
    bool extraChecks() override;
    QString refusalUnderLock() override;
    void afterWrite() override;
    void clearFields() override;

private:
    int ancestorOf(int id);
    int number(const char* field) const;
    int chain_[8] = {};
    bool added_ = false;
};
