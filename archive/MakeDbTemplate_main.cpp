// zt640-dbtemplate TEMPLATE LIVE: the build's step that writes the empty
// archive database TEMPLATE afresh from the schema and, when LIVE does not
// exist yet, copies it there. An existing live database is never touched.
#include "archive/ArchiveSchema.h"

#include <QString>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TEMPLATE LIVE\n", argv[0]);
        return 2;
    }
    QString error;
    if (!InstallArchiveDatabases(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
