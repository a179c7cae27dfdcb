// A panel file (.pan) loaded into a panel of its name.
#include "fuzz_support.h"

#include "panels/pannello.h"

VELMORA_FUZZ_ENTRY(Pan)
{
    velmora::fuzz::AsFile(data, size, "Fuzz.pan");
    velmora::CPannello p;
    p.SetPanelsFolder(velmora::fuzz::ScratchFolder());
    p.m_strNome = "Fuzz";
    p.LoadPan();
    return 0;
}
