// Feeds a fuzz target every file of the folders (or the files) named on the command line, in
// name order, as libFuzzer would feed it one input: the corpus kept in the repository checked
// with the normal compiler, in CTest.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    int entradas = 0;
    for (int i = 1; i < argc; ++i) {
        const QString argumento = QString::fromLocal8Bit(argv[i]);
        QStringList ficheros;
        if (QFileInfo(argumento).isDir()) {
            const QDir carpeta(argumento);
            for (const QString& nombre : carpeta.entryList(QDir::Files | QDir::Hidden, QDir::Name))
                ficheros << carpeta.filePath(nombre);
        } else {
            ficheros << argumento;
        }
        for (const QString& fichero : ficheros) {
            QFile f(fichero);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "Cannot read %s\n", qPrintable(fichero));
                return 1;
            }
            const QByteArray bytes = f.readAll();
            std::fprintf(stderr, "%s\n", qPrintable(fichero));
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
            ++entradas;
        }
    }
    std::printf("%d inputs replayed\n", entradas);
    // An empty corpus checks nothing: a test that replays none fails.
    return entradas > 0 ? 0 : 1;
}
