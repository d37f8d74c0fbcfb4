/*
 * Hands the command line, without the program's name, to run() and returns its exit code.
 */
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "mwtool.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return mindwick::tool::run(app.arguments().mid(1), out, err);
}
