// Writes the global template that ships with Tabvane: the styles and
// properties a new document has when no template is read, in the engine's
// own template format. Run by the build with an empty user folder, so
// nothing of the builder's own settings gets in.
#include <cstdio>
#include <memory>
#include <string>

#include "engine/CTabvane32Doc.h"
#include "engine/TemplateFile.h"
#include "platform/Profile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TEMPLATE.DFN\n", argc > 0 ? argv[0] : "tv_write_template");
        return 2;
    }
    platform::setProfile(std::make_unique<platform::Profile>());
    // "*": the batch form, which does not complain that there is no global
    // template yet.
    CTabvane32Doc doc("*");
    std::string error;
    if (writeTemplate(doc, argv[1], 1, nullptr, &error) != 1) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
