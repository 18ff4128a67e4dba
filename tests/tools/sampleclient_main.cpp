// sampleclient: installs the sample ZezurUvur client into the running Wine
// prefix and tells what of it is left.
//
//   sampleclient install          install it
//   sampleclient report           list every item: present or gone, and
//                                 whether it is the client's (a removal run
//                                 must delete it) or another's (it must
//                                 stay); exit code 1 unless every item is
//                                 as a complete removal leaves it
#include <cstdio>
#include <cstring>

#include "support/sampleclient.h"

namespace {

int Report()
{
    int wrong = 0;
    for (const SampleItem& item : SampleItems()) {
        const bool present = item.Present();
        const bool expected = present != item.removedByRun;
        if (!expected)
            ++wrong;
        std::printf("%-8s %-9s %s\n", present ? "present" : "gone", item.removedByRun ? "client's" : "other's",
                    item.Describe().c_str());
    }
    std::printf("%d of %zu items are as a complete removal leaves them\n",
                static_cast<int>(SampleItems().size()) - wrong, SampleItems().size());
    return wrong == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "install") == 0) {
        InstallSampleClient();
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "report") == 0)
        return Report();
    std::fprintf(stderr, "usage: sampleclient install | report\n");
    return 2;
}
