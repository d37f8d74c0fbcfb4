// Appends answers to a household store without end, printing each answer's number once it is
// committed: the store's writer thread commits it while this thread waits, so kills land on the
// writer as it would be in the program. A test kills this process at a random moment, over and over
// on the same folder, and checks what survived; each run carries on the series from the answers
// already stored, so answer i is always numberedAttempt(child, i).
#include <QCoreApplication>
#include <cstdio>
#include <exception>

#include "household_fixture.h"
#include "store.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: store_writer FOLDER CHILD_ID\n", stderr);
        return 2;
    }
    try {
        auto store = mindwick::LocalStore::openIn(QString::fromLocal8Bit(argv[1]));
        const QString childId = QString::fromLocal8Bit(argv[2]);
        for (int i = int(store->attempts(childId).size());; ++i) {
            store->addAttempt(mindwick::testing::numberedAttempt(childId, i));
            store->flush();
            std::printf("%d\n", i);
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        // The test reports a writer that stopped by itself with this text.
        std::fprintf(stderr, "store_writer: %s\n", e.what());
        return 1;
    }
}
