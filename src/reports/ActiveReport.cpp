/*
 * Turns a report's sections, groups and rows into a paged document and previews it. A report fills
 * its sections first; Run() then hands it to a Layout, which pulls rows one at a time, lets
 * FetchData() rewrite the values, and places headers, details and footers down the page. It reads
 * one row ahead, so that a group's footer can be placed as soon as the next row differs. The total
 * page count is written in a second pass, and Show() presents the finished document, running the
 * report first if needed.
 */
#include "reports/ActiveReport.h"

#include "platform/Database.h"
#include "reports/ReportPreview.h"
#include "reports/ReportText.h"

#include <algorithm>
#include <array>
#include <unordered_map>

// ---------------------------------------------------------------------------------------------
// Rows

RecordsetRows::RecordsetRows(platform::Recordset recordset)
    : m_recordset(std::make_unique<platform::Recordset>(std::move(recordset)))
{
}

RecordsetRows::~RecordsetRows() = default;

bool RecordsetRows::eof() const
{
    // A closed recordset counts as having no rows; with fieldCount() at 0 the report still prints,
    // with its groups empty.
    return !m_recordset->isOpen() || m_recordset->eof();
}

void RecordsetRows::moveNext()
{
    m_recordset->moveNext();
}

int RecordsetRows::fieldCount() const
{
    return m_recordset->isOpen() ? m_recordset->fieldCount() : 0;
}

QString RecordsetRows::fieldName(int index) const
{
    return m_recordset->fieldName(index);
}

QVariant RecordsetRows::field(int index) const
{
    return m_recordset->field(index);
}

MemoryRows::MemoryRows(QStringList names, std::vector<QVariantList> rows)
    : m_names(std::move(names))
    , m_rows(std::move(rows))
{
}

bool MemoryRows::eof() const
{
    return m_position >= m_rows.size();
}

void MemoryRows::moveNext()
{
    if (m_position < m_rows.size())
        ++m_position;
}

int MemoryRows::fieldCount() const
{
    return static_cast<int>(m_names.size());
}

QString MemoryRows::fieldName(int index) const
{
    return m_names.at(index);
}

QVariant MemoryRows::field(int index) const
{
    // Needs a current row, so eof() must be false. A row may be shorter than the list of names:
    // with four names and three values, index 3 gives a null.
    const QVariantList& row = m_rows.at(m_position);
    return index < row.size() ? row.at(index) : QVariant();
}

void ReportDataControl::setRecordset(platform::Recordset recordset)
{
    m_rows = std::make_unique<RecordsetRows>(std::move(recordset));
}

// ---------------------------------------------------------------------------------------------
// Fields of the current record

void ReportFields::setNames(const QStringList& names)
{
    m_names = names;
    // Starts from nothing, dropping any columns that setValue() added in an earlier run. Lookup
    // ignores case; when two columns share a name, the later one is found by it, while both keep
    // their place in m_values.
    m_index.clear();
    for (int i = 0; i < names.size(); ++i)
        m_index.insert(names.at(i).toCaseFolded(), i);
    m_values = QVariantList(names.size());
}

int ReportFields::indexOf(const QString& name) const
{
    return m_index.value(name.toCaseFolded(), -1);
}

QVariant ReportFields::value(const QString& name) const
{
    const int index = indexOf(name);
    return index >= 0 && index < m_values.size() ? m_values.at(index) : QVariant();
}

void ReportFields::setValue(const QString& name, const QVariant& value)
{
    int index = indexOf(name);
    // An unknown name becomes a new column behind the existing ones, so a report can add values of
    // its own: with five columns the new one gets index 5 and m_values grows to six.
    if (index < 0) {
        index = static_cast<int>(m_names.size());
        m_names.append(name);
        m_index.insert(name.toCaseFolded(), index);
    }
    if (m_values.size() <= index)
        m_values.resize(index + 1);
    m_values[index] = value;
}

// ---------------------------------------------------------------------------------------------
// Sections

ReportSection::ReportSection(Kind kind, QString name, int height)
    : Height(height)
    , m_kind(kind)
    , m_name(std::move(name))
{
}

// The section owns the control and the caller gets a plain pointer, which stays good as m_controls
// grows because each control has its own allocation. Controls are emitted in the order they were
// added.
ReportControl* ReportSection::add(ReportControl::Kind kind, const QString& name, QRect rect)
{
    auto control = std::make_unique<ReportControl>();
    control->name = name;
    control->kind = kind;
    control->rect = rect;
    m_controls.push_back(std::move(control));
    return m_controls.back().get();
}

ReportControl* ReportSection::addLabel(const QString& name, QRect rect, const QString& text)
{
    ReportControl* control = add(ReportControl::Kind::Label, name, rect);
    control->text = text;
    control->style.wrap = true;
    return control;
}

ReportControl* ReportSection::addField(const QString& name, QRect rect, const QString& dataField)
{
    ReportControl* control = add(ReportControl::Kind::Field, name, rect);
    control->dataField = dataField;
    return control;
}

ReportControl* ReportSection::addSummary(const QString& name, QRect rect, ReportControl::Summary summary,
                                         const QString& dataField, const QString& group)
{
    ReportControl* control = addField(name, rect, dataField);
    control->summary = summary;
    control->summaryGroup = group;
    return control;
}

ReportControl* ReportSection::addLine(const QString& name, int y, int x2)
{
    // QRect includes both corner points, so the rule is 1 high and x2 + 1 wide.
    return add(ReportControl::Kind::Line, name, QRect(QPoint(0, y), QPoint(x2, y)));
}

ReportControl* ReportSection::addShape(const QString& name, QRect rect)
{
    return add(ReportControl::Kind::Shape, name, rect);
}

ReportControl* ReportSection::addPicture(const QString& name, QRect rect, const QImage& picture)
{
    ReportControl* control = add(ReportControl::Kind::Picture, name, rect);
    control->picture = picture;
    return control;
}

ReportControl* ReportSection::control(const QString& name) const
{
    for (const auto& control : m_controls) {
        if (control->name.compare(name, Qt::CaseInsensitive) == 0)
            return control.get();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Layout of one run

class ActiveReport::Layout
{
public:
    // Sorts the sections by their part on the page; if two have the same kind, the last added is
    // used. Landscape is read here, so it must be set before Run().
    explicit Layout(ActiveReport& report)
        : m_report(report)
        , m_document(ReportDocument::a4(report.Landscape))
    {
        for (const auto& section : report.m_sections) {
            switch (section->kind()) {
            case ReportSection::Kind::ReportHeader: m_reportHeader = section.get(); break;
            case ReportSection::Kind::PageHeader: m_pageHeader = section.get(); break;
            case ReportSection::Kind::Detail: m_detail = section.get(); break;
            case ReportSection::Kind::PageFooter: m_pageFooter = section.get(); break;
            case ReportSection::Kind::ReportFooter: m_reportFooter = section.get(); break;
            default: break;
            }
        }
        for (size_t g = 0; g < report.m_groups.size(); ++g) {
            for (const auto& control : report.m_groups[g].second->controls()) {
                if (control->summary == ReportControl::Summary::GroupCount)
                    m_counters.push_back({control.get(), groupOf(control->summaryGroup, g), 0});
            }
        }
    }

    ReportDocument run()
    {
        ReportFields& fields = m_report.m_fields;
        ReportRows* rows = m_report.m_dataControl->rows();
        QStringList names;
        for (int i = 0; rows && i < rows->fieldCount(); ++i)
            names.append(rows->fieldName(i));
        // The names come before DataInitialize(), which may use the fields, and DataInitialize()
        // before startPage(), because the first page header prints the texts it sets.
        fields.setNames(names);
        m_report.DataInitialize();

        startPage();
        place(m_reportHeader, {});

        const size_t groupCount = m_report.m_groups.size();
        QVariantList current;
        bool have = fetch(current);
        if (!have) {
            // No rows: the groups show once, empty, with their counts at 0.
            for (size_t g = 0; g < groupCount; ++g)
                place(m_report.m_groups[g].first, current);
            for (size_t g = groupCount; g-- > 0;)
                place(m_report.m_groups[g].second, current);
        }
        size_t breakLevel = 0;
        while (have) {
            for (size_t g = breakLevel; g < groupCount; ++g) {
                resetCounters(g);
                place(m_report.m_groups[g].first, current);
            }
            place(m_detail, current);
            count(current);
            QVariantList next;
            have = fetch(next);
            // With two groups, a change only in the inner one gives level 1: footer 1 closes and
            // header 1 opens again. A change in the outer one gives 0 and closes 1 and then 0. No
            // change gives 2, so neither loop runs. After the last row, 0 closes every group.
            breakLevel = have ? firstBreak(current, next) : 0;
            // Footers get the finished group's last row in current, though the next row is already
            // fetched; a text that FetchData() sets directly on a footer control therefore belongs
            // to the next row.
            for (size_t g = groupCount; g-- > breakLevel;)
                place(m_report.m_groups[g].second, current);
            current = std::move(next);
        }

        place(m_reportFooter, {});
        finishPage();

        // Second pass: the page count is known now.
        const QString total = QString::number(m_document.pageCount());
        for (const auto& [page, item] : m_pageCountItems)
            m_document.page(page).items[item].text = total;
        return std::move(m_document);
    }

private:
    // A count printed in a group footer. group is the level whose header sets it back to 0, which
    // need not be the level of the footer that prints it.
    struct Counter
    {
        ReportControl* control;
        size_t group;
        int count;
    };

    size_t groupOf(const QString& headerName, size_t fallback) const
    {
        for (size_t g = 0; g < m_report.m_groups.size(); ++g) {
            if (m_report.m_groups[g].first->name().compare(headerName, Qt::CaseInsensitive) == 0)
                return g;
        }
        return fallback;
    }

    // Loads one row, lets the report change it, and copies the result, so group breaks, counts and
    // printing work with the changed values. A false result means the rows are used up.
    bool fetch(QVariantList& into)
    {
        ReportRows* rows = m_report.m_dataControl->rows();
        ReportFields& fields = m_report.m_fields;
        if (!rows || rows->eof()) {
            // Tells the report of the end before the last group footers and the report footer are
            // placed, so their Format handlers can act on it.
            m_report.FetchData(true);
            return false;
        }
        QVariantList& values = fields.values();
        const int n = rows->fieldCount();
        // Only the row's own columns are refilled. A column the report added keeps the value of
        // the previous row until FetchData() sets it again.
        for (int i = 0; i < n; ++i)
            values[i] = rows->field(i);
        m_report.FetchData(false);
        into = fields.values();
        // Moves on after FetchData(), so that during the call the data control still stands on the
        // row being handled, and eof() is false even for the last one.
        rows->moveNext();
        return true;
    }

    int fieldIndex(const ReportControl* control)
    {
        const auto found = m_fieldIndex.find(control);
        if (found != m_fieldIndex.end())
            return found->second;
        // The index is remembered from the first lookup, -1 included, so a column added by
        // setValue() must exist before a control bound to it is first placed or counted.
        const int index = m_report.m_fields.indexOf(control->dataField);
        m_fieldIndex.emplace(control, index);
        return index;
    }

    int groupFieldIndex(size_t group)
    {
        // Filled at the first comparison, when FetchData() has handled two rows and had the chance
        // to add columns. A group whose column is unknown gets -1, compares null with null and so
        // never breaks by itself.
        if (m_groupFields.size() != m_report.m_groups.size()) {
            m_groupFields.clear();
            for (const auto& [header, footer] : m_report.m_groups)
                m_groupFields.push_back(m_report.m_fields.indexOf(header->DataField));
        }
        return m_groupFields[group];
    }

    static QVariant valueAt(const QVariantList& values, int index)
    {
        return index >= 0 && index < values.size() ? values.at(index) : QVariant();
    }

    // The outermost group whose break column differs between two records; the number of groups
    // when none does.
    size_t firstBreak(const QVariantList& previous, const QVariantList& next)
    {
        for (size_t g = 0; g < m_report.m_groups.size(); ++g) {
            const int index = groupFieldIndex(g);
            if (valueAt(previous, index) != valueAt(next, index))
                return g;
        }
        return m_report.m_groups.size();
    }

    void resetCounters(size_t group)
    {
        for (Counter& counter : m_counters) {
            if (counter.group == group)
                counter.count = 0;
        }
    }

    void count(const QVariantList& values)
    {
        // Every counter sees each detail row; what limits it to its group is resetCounters() at
        // the header. Nulls are skipped: order numbers 10, null, 12 count 2.
        for (Counter& counter : m_counters) {
            if (!valueAt(values, fieldIndex(counter.control)).isNull())
                ++counter.count;
        }
    }

    void startPage()
    {
        m_document.addPage();
        // The bottom limit leaves the page footer's room free in advance. With a top margin of 500
        // and a page header 2430 high, m_contentTop becomes 2930, the position at which a page
        // counts as still empty.
        m_y = m_report.PageMargins.top;
        m_bottom = m_document.pageSize().height() - m_report.PageMargins.bottom -
                   (m_pageFooter && m_pageFooter->Visible ? m_pageFooter->Height : 0);
        if (m_pageHeader)
            placeAt(m_pageHeader, {}, m_y);
        m_contentTop = m_y;
    }

    void finishPage()
    {
        if (m_pageFooter && m_pageFooter->Visible) {
            const int top = m_document.pageSize().height() - m_report.PageMargins.bottom - m_pageFooter->Height;
            if (m_pageFooter->Format)
                m_pageFooter->Format();
            emitControls(m_pageFooter, {}, top);
        }
        // A report of thousands of pages keeps them all: none holds room for items it will not get.
        m_document.page(m_document.pageCount() - 1).items.shrink_to_fit();
    }

    // Puts a section below the last one, moving it whole to a new page when it does not fit.
    // Format runs first because it may change Visible, the texts or NewPageMode. A hidden section
    // takes no room and asks for no page break.
    void place(ReportSection* section, const QVariantList& values)
    {
        if (!section)
            return;
        if (section->Format)
            section->Format();
        if (!section->Visible)
            return;
        // A section with no height and no controls leaves a pending break pending, so it cannot
        // start a page by itself.
        const bool empty = section->Height == 0 && section->controls().empty();
        if (!empty) {
            const int height = section->Height + grow(section, values);
            // On a page with nothing but its header a new page would give no more room, so a
            // section that is too tall is printed there and runs past m_bottom.
            const bool fresh = m_y == m_contentTop;
            if (!fresh && (m_pendingBreak || m_y + height > m_bottom)) {
                // grow() has already stored this section's heights. The page footer and header
                // emitted in between do not disturb them, as m_grown is keyed by control and only
                // grow() clears it.
                finishPage();
                startPage();
            }
            m_pendingBreak = false;
            emitControls(section, values, m_y);
            m_y += height;
        }
        // The break waits for the next section with content, so one asked for by the last section
        // leaves no blank page.
        if (section->NewPageMode == ReportSection::After)
            m_pendingBreak = true;
    }

    // Sets the heights of the section's growing boxes for these values, and which of them take
    // more than one line; the section grows as much as its most grown box.
    int grow(ReportSection* section, const QVariantList& values)
    {
        m_grown.clear();
        // Limits growth so that the grown section still fits on a page of its own: with 8000
        // between m_contentTop and m_bottom and a section of 285, room is 7715, and a box of 255
        // can reach 7970.
        const int room = std::max(0, m_bottom - m_contentTop - section->Height);
        int growth = 0;
        for (const auto& owned : section->controls()) {
            ReportControl* control = owned.get();
            if (!control->canGrow || !control->visible || control->rect.width() <= 0)
                continue;
            const QString text = textOf(control, values);
            if (text.isEmpty())
                continue;
            auto growing = m_growing.find(control);
            if (growing == m_growing.end())
                growing = m_growing.emplace(control, GrowingText(control->style)).first;
            const GrowingText::Measure measure = growing->second.measure(control->rect.size(), text);
            if (measure.lines < 2)
                continue;
            const int height = std::min(measure.height, control->rect.height() + room);
            m_grown.emplace(control, height);
            growth = std::max(growth, height - control->rect.height());
        }
        return growth;
    }

    void placeAt(ReportSection* section, const QVariantList& values, int& y)
    {
        if (section->Format)
            section->Format();
        if (!section->Visible)
            return;
        emitControls(section, values, y);
        y += section->Height;
    }

    QString textOf(ReportControl* control, const QVariantList& values)
    {
        if (control->kind == ReportControl::Kind::Label)
            return control->text;
        switch (control->summary) {
        case ReportControl::Summary::PageNumber:
            return QString::number(m_document.pageCount());
        // Not known until the last page is done; emitControls() keeps an empty item for run() to
        // fill.
        case ReportControl::Summary::PageCount:
            return {};
        case ReportControl::Summary::GroupCount:
            for (const Counter& counter : m_counters) {
                if (counter.control == control)
                    return QString::number(counter.count);
            }
            return QStringLiteral("0");
        case ReportControl::Summary::None:
            break;
        }
        if (control->dataField.isEmpty())
            return control->text;
        return valueAt(values, fieldIndex(control)).toString();
    }

    void emitControls(ReportSection* section, const QVariantList& values, int top)
    {
        const int left = m_report.PageMargins.left;
        const int pageIndex = m_document.pageCount() - 1;
        ReportPage& page = m_document.page(pageIndex);
        for (const auto& owned : section->controls()) {
            ReportControl* control = owned.get();
            if (!control->visible)
                continue;
            PageItem item;
            item.rect = control->rect.translated(left, top);
            const auto grown = m_grown.find(control);
            const bool wrapped = grown != m_grown.end();
            if (wrapped)
                item.rect.setHeight(grown->second);
            switch (control->kind) {
            case ReportControl::Kind::Label:
            case ReportControl::Kind::Field: {
                if (control->rect.width() <= 0)
                    continue;
                item.kind = PageItem::Kind::Text;
                item.text = textOf(control, values);
                if (item.text.isEmpty() && !control->style.background.isValid() &&
                    control->summary != ReportControl::Summary::PageCount)
                    continue;
                // A growing field prints its lines wrapped only when it has more than one, in
                // its own box or grown: a single line needs no layout of its own on the page.
                item.style = styleIndex(control, control->canGrow ? wrapped : control->style.wrap);
                // Taken before push_back(), so the current size is the index the item is about to
                // get.
                if (control->summary == ReportControl::Summary::PageCount)
                    m_pageCountItems.emplace_back(pageIndex, page.items.size());
                break;
            }
            case ReportControl::Kind::Line:
                item.kind = PageItem::Kind::Line;
                break;
            case ReportControl::Kind::Shape:
                item.kind = PageItem::Kind::Frame;
                break;
            case ReportControl::Kind::Picture:
                item.kind = PageItem::Kind::Picture;
                item.picture = pictureIndex(control);
                break;
            }
            page.items.push_back(std::move(item));
        }
    }

    // The control's style, its lines wrapped or not.
    int styleIndex(const ReportControl* control, bool wrap)
    {
        std::unordered_map<const ReportControl*, int>& styles = m_styles[wrap ? 1 : 0];
        TextStyle style = control->style;
        style.wrap = wrap;
        const auto found = styles.find(control);
        // A Format handler may restyle a control between rows, so the cached index counts only
        // while the stored style still matches.
        if (found != styles.end() && m_document.style(found->second) == style)
            return found->second;
        const int index = m_document.addStyle(style);
        styles[control] = index;
        return index;
    }

    int pictureIndex(const ReportControl* control)
    {
        // Stores a picture once per document, however many pages repeat it; a picture changed
        // during the run is not picked up after its first use.
        const auto found = m_pictures.find(control);
        if (found != m_pictures.end())
            return found->second;
        const int index = m_document.addPicture(control->picture);
        m_pictures.emplace(control, index);
        return index;
    }

    ActiveReport& m_report;
    ReportDocument m_document;
    ReportSection* m_reportHeader = nullptr;
    ReportSection* m_pageHeader = nullptr;
    ReportSection* m_detail = nullptr;
    ReportSection* m_pageFooter = nullptr;
    ReportSection* m_reportFooter = nullptr;
    std::vector<Counter> m_counters;
    std::vector<std::pair<int, size_t>> m_pageCountItems;
    std::unordered_map<const ReportControl*, int> m_fieldIndex;
    std::array<std::unordered_map<const ReportControl*, int>, 2> m_styles; // by control: one-line styles, wrapped ones
    std::unordered_map<const ReportControl*, GrowingText> m_growing;
    std::unordered_map<const ReportControl*, int> m_pictures;
    // The section being placed: the heights of its growing boxes that take more than one line.
    std::unordered_map<const ReportControl*, int> m_grown;
    std::vector<int> m_groupFields;
    int m_y = 0;
    int m_contentTop = 0;
    int m_bottom = 0;
    bool m_pendingBreak = false;
};

// ---------------------------------------------------------------------------------------------
// Report object

ActiveReport::ActiveReport() = default;
ActiveReport::~ActiveReport() = default;

ReportSection* ActiveReport::addSection(ReportSection::Kind kind, const QString& name, int height)
{
    m_sections.push_back(std::make_unique<ReportSection>(kind, name, height));
    return m_sections.back().get();
}

// Groups nest in the order of these calls, the first being the outermost; the layout depends on
// that order for its breaks.
std::pair<ReportSection*, ReportSection*> ActiveReport::addGroup(const QString& headerName, int headerHeight,
                                                                 const QString& footerName, int footerHeight,
                                                                 const QString& dataField)
{
    ReportSection* header = addSection(ReportSection::Kind::GroupHeader, headerName, headerHeight);
    header->DataField = dataField;
    ReportSection* footer = addSection(ReportSection::Kind::GroupFooter, footerName, footerHeight);
    m_groups.emplace_back(header, footer);
    return m_groups.back();
}

ReportSection* ActiveReport::section(const QString& name) const
{
    for (const auto& section : m_sections) {
        if (section->name().compare(name, Qt::CaseInsensitive) == 0)
            return section.get();
    }
    return nullptr;
}

ReportControl* ActiveReport::control(const QString& name) const
{
    for (const auto& section : m_sections) {
        if (ReportControl* found = section->control(name))
            return found;
    }
    return nullptr;
}

void ActiveReport::Run()
{
    // Cleared first, so that a run ended by an exception does not leave the previous document
    // marked as current. A run uses up its rows: set new ones before calling Run() again.
    m_ran = false;
    m_document = Layout(*this).run();
    m_ran = true;
}

void ActiveReport::Show(const QString& title)
{
    if (!m_ran)
        Run();
    ShowReportPreview(m_document, title);
}
