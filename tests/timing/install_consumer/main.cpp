// Loads a timing file through the installed library and prints what it computes.
#include <TQX09USB30/TQXSettingHelper.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    CTQXSettingHelper* helper = CreateTQXControlHelper();
    const int loaded = helper->LoadFile(argv[1], argv[1], eBoardType_TQX03);
    std::printf("loaded %d fps %g width %d pclk0 %d\n", loaded, helper->GetFPS(),
                helper->GetWidth(eBoardType_TQX03), helper->GetRegValueBlock()[0]);
    helper->Release();
    return loaded == 0 ? 0 : 1;
}
