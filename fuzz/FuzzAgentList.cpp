// The agent list file: load whatever the bytes are, then save what was read.
#include "fuzz/FuzzSupport.h"
#include "model/AgentListFile.h"
#include "tests/model/TreeTestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const QString path = Fuzz::ScratchFile("CurrAgentList.xml", data, size);
    TTreeModel model;
    TAgentListFile file(model.Tree, model.Network, model.Settings, 1, QStringLiteral("Fuzz#Cipher1"));
    if (file.LoadAgentList(path).Status == TAgentListLoadStatus::Loaded)
        file.SaveAgentList(path + QStringLiteral(".saved"));
    return 0;
}
