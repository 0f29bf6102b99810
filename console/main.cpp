#include "console/TabvaneConsoleApp.h"

int main(int argc, char** argv) {
    CTabvaneConsoleApp app;
    return app.run(argc, argv);
}
