// Appends answers to a household store without end, printing each answer's number once it is
// committed. A test kills this process at a random moment and checks what survived.
#include <QCoreApplication>
#include <cstdio>

#include "household_fixture.h"
#include "store.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: store_writer FOLDER\n", stderr);
        return 2;
    }
    auto store = mindwick::LocalStore::openIn(QString::fromLocal8Bit(argv[1]));
    const QString childId = QStringLiteral("0b5e3f4a-1c2d-4e5f-8a9b-0c1d2e3f4a5b");
    for (int i = 0;; ++i) {
        store->addAttempt(mindwick::testing::attempt(childId, QString::number(i)));
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}
