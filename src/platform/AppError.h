#pragma once

#include <QString>
#include <stdexcept>

// The one route for run-time errors: a failed statement, a missing file, a platform call that
// failed. Carries the error number, the source ("Class.Method") and the description, as the
// windows show them. A method that re-raises changes only the source.
class AppError : public std::runtime_error
{
public:
    AppError(long number, QString source, QString description)
        : std::runtime_error(description.toStdString())
        , m_number(number)
        , m_source(std::move(source))
        , m_description(std::move(description))
    {
    }

    long number() const { return m_number; }
    const QString& source() const { return m_source; }
    const QString& description() const { return m_description; }

    // The same error raised again from another place.
    AppError withSource(const QString& source) const { return AppError(m_number, source, m_description); }

private:
    long m_number;
    QString m_source;
    QString m_description;
};

// Runs the action; an AppError it raises is raised again with the source given (a data or
// rules class's "Class.Member").
template <typename Action>
auto conFuente(const QString& source, Action&& action) -> decltype(action())
{
    try {
        return action();
    } catch (const AppError& error) {
        throw error.withSource(source);
    }
}

// Error numbers the callers test for, with the meaning the program gives them.
namespace ErrorNumber {
constexpr long FileNotFound = 53;
constexpr long PathNotFound = 76;
constexpr long FileAlreadyExists = 58;  // a file stands where another one was to be placed
constexpr long PermissionDenied = 70;
constexpr long DiskFull = 61;
constexpr long CancelPressed = 32755;     // a file dialog cancelled with cancel-raises-error on
constexpr long DuplicateKey = 3022;       // a unique index or key refused the row
constexpr long DatabaseDiskFull = 3026;   // not enough space on disk
constexpr long DatabaseInUse = 3356;      // the file is opened by another process
constexpr long DatabaseNotFound = 3024;   // the database file does not exist
constexpr long NotADatabase = 3343;       // wrong key or damaged file
constexpr long DatabaseGeneric = 3146;    // any other engine failure
constexpr long NoCurrentRecord = 3021;
constexpr long ItemNotFound = 3265;       // a field name that the recordset does not have
constexpr long ObjectNotSet = 91;         // no database open (or another object missing)
constexpr long TypeMismatch = 13;         // a value that cannot become the type needed
constexpr long PendingExport = 32756;     // a send file of the row is still pending completion
constexpr long LockUnavailable = 32757;   // the lock between the programs sharing a database cannot be taken
constexpr long DatabaseHasOtherNames = 32758;  // the database file has another hard link
constexpr long DatabaseMoved = 32759;  // the database file was renamed, removed or replaced while open
constexpr long DataFileChanged = 32760; // an import's data file changed while it was read
constexpr long ValueOfAnotherDocument = 32761; // a data line would give a value to another record than its own
constexpr long ImportStopped = 32762;   // an import stopped before doing what the user did not choose
}
