#pragma once

#include "reports/ReportDocument.h"

#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class Recordset;
}

// A small banded report engine: a report object holds sections (page header and footer, group
// headers and footers, detail, report header and footer) with labels, fields, lines, frames and a
// picture placed in twips; its run reads the rows of its data control one by one, calls the
// report's events and lays the sections out on A4 pages (two passes: the pages, then the page
// counts). The finished document is shown in a modal preview (ReportPreview) from which the user
// prints or saves a PDF.

// Rows for a report, read forward once.
class ReportRows
{
public:
    virtual ~ReportRows() = default;
    virtual bool eof() const = 0;
    virtual void moveNext() = 0;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int index) const = 0;
    virtual QVariant field(int index) const = 0;
};

// Rows of an open recordset of the program's connection.
class RecordsetRows : public ReportRows
{
public:
    explicit RecordsetRows(platform::Recordset recordset);
    ~RecordsetRows() override;
    bool eof() const override;
    void moveNext() override;
    int fieldCount() const override;
    QString fieldName(int index) const override;
    QVariant field(int index) const override;

private:
    std::unique_ptr<platform::Recordset> m_recordset;
};

// Rows held in memory (reports built in code, and checks of the engine).
class MemoryRows : public ReportRows
{
public:
    MemoryRows(QStringList names, std::vector<QVariantList> rows);
    bool eof() const override;
    void moveNext() override;
    int fieldCount() const override;
    QString fieldName(int index) const override;
    QVariant field(int index) const override;

private:
    QStringList m_names;
    std::vector<QVariantList> m_rows;
    size_t m_position = 0;
};

// The data control of a report: where its rows come from. The database path and the record source
// are kept as information for the reader of the report; the rows themselves come from an open
// recordset handed over by the report's data class.
class ReportDataControl
{
public:
    QString DatabaseName;
    QString RecordSource;

    void setRows(std::unique_ptr<ReportRows> rows) { m_rows = std::move(rows); }
    void setRecordset(platform::Recordset recordset);
    ReportRows* rows() const { return m_rows.get(); }
    // True when no row is left (or none was given).
    bool eof() const { return !m_rows || m_rows->eof(); }

private:
    std::unique_ptr<ReportRows> m_rows;
};

// The columns of the current record, by name (any case). The report's FetchData reads and
// rewrites them before the record is printed.
class ReportFields
{
public:
    void setNames(const QStringList& names);
    int indexOf(const QString& name) const;
    bool contains(const QString& name) const { return indexOf(name) >= 0; }
    // An unknown name gives a null value.
    QVariant value(const QString& name) const;
    bool isNull(const QString& name) const { return value(name).isNull(); }
    // An unknown name adds a column.
    void setValue(const QString& name, const QVariant& value);

    const QVariantList& values() const { return m_values; }
    QVariantList& values() { return m_values; }
    int count() const { return static_cast<int>(m_names.size()); }

private:
    QStringList m_names;
    QHash<QString, int> m_index;
    QVariantList m_values;
};

class ReportControl
{
public:
    enum class Kind { Label, Field, Line, Shape, Picture };
    enum class Summary { None, PageNumber, PageCount, GroupCount };

    QString name;
    Kind kind = Kind::Label;
    QRect rect;                  // twips from the section's top left; a line from topLeft to bottomRight
    QString text;                // a label's caption; an unbound field's text
    QString dataField;           // a bound field's column
    Summary summary = Summary::None;
    QString summaryGroup;        // GroupCount: the group header whose group is counted
    TextStyle style{QStringLiteral("Arial"), 8, false, Qt::AlignLeft | Qt::AlignTop, {}};
    // A field whose text does not fit its one line: the words flow onto further lines at the
    // box's width, and the box, and its section with it, grow to hold them all (no further than
    // a page's room for its sections). A text that fits prints on its one line.
    bool canGrow = false;
    bool visible = true;
    QImage picture;
};

class ReportSection
{
public:
    enum class Kind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };
    enum NewPage { None = 0, After = 2 };

    ReportSection(Kind kind, QString name, int height);

    Kind kind() const { return m_kind; }
    const QString& name() const { return m_name; }

    int Height;
    QString DataField;           // GroupHeader: the break column
    NewPage NewPageMode = None;  // GroupFooter: a new page after the section
    QString SqlText;             // GroupHeader: the report's query text, kept for the reader
    bool Visible = true;
    std::function<void()> Format; // runs before the section is laid out

    ReportControl* addLabel(const QString& name, QRect rect, const QString& text = {});
    ReportControl* addField(const QString& name, QRect rect, const QString& dataField = {});
    ReportControl* addSummary(const QString& name, QRect rect, ReportControl::Summary summary,
                              const QString& dataField = {}, const QString& group = {});
    ReportControl* addLine(const QString& name, int y, int x2);
    ReportControl* addShape(const QString& name, QRect rect);
    ReportControl* addPicture(const QString& name, QRect rect, const QImage& picture);
    ReportControl* control(const QString& name) const;
    const std::vector<std::unique_ptr<ReportControl>>& controls() const { return m_controls; }

private:
    ReportControl* add(ReportControl::Kind kind, const QString& name, QRect rect);

    Kind m_kind;
    QString m_name;
    std::vector<std::unique_ptr<ReportControl>> m_controls;
};

class ActiveReport
{
public:
    struct Margins
    {
        int left = 1440;
        int right = 1440;
        int top = 1440;
        int bottom = 1440;
    };

    virtual ~ActiveReport();
    ActiveReport(const ActiveReport&) = delete;
    ActiveReport& operator=(const ActiveReport&) = delete;

    Margins PageMargins;
    bool Landscape = false;

    ReportSection* section(const QString& name) const;
    // A control of any section.
    ReportControl* control(const QString& name) const;
    ReportFields& Fields() { return m_fields; }
    ReportDataControl& dataControl() { return *m_dataControl; }

    // Reads every row of the data control and lays the pages out. The rows are used up.
    // Whatever the events or the rows raise reaches the caller.
    void Run();
    const ReportDocument& document() const { return m_document; }
    // Runs the report when it has not run, then shows it in the modal preview; returns when the
    // preview is closed.
    void Show(const QString& title);

protected:
    ActiveReport();

    ReportSection* addSection(ReportSection::Kind kind, const QString& name, int height);
    // A group: its header (outer groups first) and its footer, breaking on a column.
    std::pair<ReportSection*, ReportSection*> addGroup(const QString& headerName, int headerHeight,
                                                       const QString& footerName, int footerHeight,
                                                       const QString& dataField);
    void setDataControl(ReportDataControl* control) { m_dataControl = control; }

    // Events: the run is starting; a record was read (eof: no record is left, once at the end).
    virtual void DataInitialize() {}
    virtual void FetchData(bool eof) { Q_UNUSED(eof) }

private:
    class Layout;

    std::vector<std::unique_ptr<ReportSection>> m_sections;
    std::vector<std::pair<ReportSection*, ReportSection*>> m_groups;
    ReportDataControl m_ownData;
    ReportDataControl* m_dataControl = &m_ownData;
    ReportFields m_fields;
    ReportDocument m_document;
    bool m_ran = false;
};
