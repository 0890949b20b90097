#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

// The kinds of record a workbook can hold, one fixed column layout each.
enum class ImportKind { Vehicles, Employees, Drivers, Partners, Parts, Inspections, Insurance };

// The empty workbook of one layout in the folder "导入模板": its file name and the
// headings of row 1 (column A first; columns the import does not read say so).
struct ImportTemplate {
    ImportKind kind;
    QString fileName;
    QStringList headings;
};
std::vector<ImportTemplate> ImportTemplates();
// The folder of the templates beside the program.
QString ImportTemplateFolder();

// Imports master data and records from workbooks of a fixed layout: every row
// from row 2 on replaces the stored record with the same key. One workbook is
// one unit of work: a workbook that cannot be read, a cell that stops the
// import or a database error leaves the database as it was.
class TFormdyzl : public QDialog {
    Q_OBJECT
public:
    explicit TFormdyzl(QWidget* owner = nullptr);

    QPushButton* BitBtn1; // 导入车辆信息
    QPushButton* BitBtn3; // 导入员工信息
    QPushButton* BitBtn4; // 导入驾驶员信息
    QPushButton* BitBtn5; // 导入往来单位
    QPushButton* BitBtn6; // 导入配件信息
    QPushButton* BitBtn7; // 导入年检记录 (hidden as designed)
    QPushButton* BitBtn8; // 导入保险记录
    QPushButton* BitBtn2; // 返回
    QLabel *Label1, *Label2, *Label3, *Label4, *Label7, *Label8, *Label9;
    QLabel *Label5, *Label6; // the notes
    QProgressBar* pg1;

    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void BitBtn8Click();
    void BitBtn2Click();
    // Any of the seven format labels: the template folder in the file manager.
    void LabelClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void importKind(ImportKind kind);
    QList<QLabel*> formatLabels_;
};
