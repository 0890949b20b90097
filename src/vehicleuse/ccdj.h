#pragma once
#include "core/kit/editor.h"
#include "platform/report/reportlayout.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <initializer_list>

class QComboBox;
class QTimeEdit;

// A time picker ("H:mm:ss") beside a date field of an editor, on the field's row.
QTimeEdit* TimePickerBeside(Editor* e, const char* field, const char* name);
// The date of a date text ("2024-03-05", a time part dropped) joined with the
// picker's time to the second. The text must be a date (IsValidDateText).
QDateTime JoinDateTime(const QString& dateText, const QTimeEdit* picker);
// A stored date-time as the date text ("YYYY-MM-DD") and the picker's time.
void SplitDateTime(const QDateTime& at, QString* dateText, QTimeEdit* picker);

// The departure fields of a dispatch, shared by the registration and its modify
// window, with the dispatch sheet printed from them.
class DispatchEditor : public Editor {
    Q_OBJECT
public:
    QComboBox* ComboBox1 = nullptr;      // user kind: "职员", "贵宾" or typed
    QTimeEdit* dtp1 = nullptr;           // departure time
    QTimeEdit* dtp2 = nullptr;           // expected return time
    QPushButton* PrintButton = nullptr;  // 打印
    QPushButton* DesignButton = nullptr; // 报表设计

    // Fills the print buffer x_ccdyb from the fields as they stand and previews
    // the sheet over it; "报表设计" opens the template designer on the sheet's template.
    void PrintClick();
    void DesignClick();
    // ">>>" of 用车人: the employee or guest pick list by the user kind.
    void PickUser();
    // ">>>" of 申请单号 and "选择" of 单位名称 (the registration only).
    virtual void PickRequest() {}
    virtual void BitBtn10Click() {}

protected:
    // The print itself; throws when the template cannot be read or laid out.
    void printSheet();
    DispatchEditor(QWidget* owner, const QString& caption, bool registration);

    struct Required {
        const char* field;
        const char* message;
        const char* focus;
    };
    // The empty-field tests of a save, in their order.
    bool requiredPass(std::initializer_list<Required> checks);
    // The conversions of a save: both dates, the odometer, the request number (into sqdh).
    bool conversionsPass(int* sqdh);
    // The departure columns both windows write, by parameter name.
    QVariantMap departureValues() const;
    // Refused with the field's label + "格式不对！" when the text is not a date.
    bool dateFieldPasses(const char* field);
    // Refused when the text is not a number.
    bool numberFieldPasses(const char* field);
    // Departure, expected return (no value when its date is empty).
    QVariant departure() const;
    QVariant expectedReturn() const;
    // Date fields := today, pickers := now.
    void resetTimes();
    bool refuse(const QString& message, const char* focus);
    // After the plate's ">>>" took a vehicle.
    virtual void plateTaken() {}

private:
    // The print buffer's row from the fields as they stand, column by column in table order.
    QList<QPair<QString, QVariant>> sheetRow() const;
    report::Layout sheetLayout_; // the sheet's layout as last loaded
};

// The dispatch sheet's template: report/st.rmf in the program's folder.
QString SheetTemplateFile();

// "出车登记": registers dispatches; stays open for the next one.
class TFormccdj : public DispatchEditor {
    Q_OBJECT
public:
    explicit TFormccdj(QWidget* owner = nullptr);

    QPushButton* BitBtn10 = nullptr; // 选择: unit and vehicle

    void BitBtn1Click();
    void BitBtn10Click() override;
    // ">>>" of 申请单号: the approved, open requests.
    void PickRequest() override;
    // 出车里程 := the vehicle's odometer at its last return.
    void fillMileageFromReturn();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void plateTaken() override;

private:
    void fillMileage(const QString& column);
    void prepareNext();
    // Writes the dispatch row, takes the vehicle out and marks the request dispatched.
    void insertDispatch(const QString& request, int sqdh);
};

// The dispatch list's query after a registration: the dispatches of the last 360 days.
void ReloadRecentDispatches();
