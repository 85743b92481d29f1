// The fandeck document binding: the bytes read as a whole fandeck document, then every branch
// walked through the growing getters, as the fandeck builder walks it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Fandeck/FandeckDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    lmx::elmx_error code = lmx::ELMX_OK;
    fandeck::Fandeck root(std::string(reinterpret_cast<const char*>(bytes), size), &code);
    fandeck::Pages& pages = root.get_Pages();
    pages.get_Relations().get_PageOrder();
    for (size_t p = 0; p < pages.size_Page() && p < 64; ++p)
        for (size_t s = 0; s < pages.get_Page(p).size_Sample() && s < 64; ++s) {
            fandeck::Sample copy;
            copy = pages.get_Page(p).get_Sample(s);
        }
    fandeck::Supplements& supplements = root.get_Supplements();
    fandeck::ShortNames& shortNames = supplements.get_ShortNames();
    for (size_t i = 0; i < shortNames.size_inner_ShortNames() && i < 64; ++i) {
        fandeck::inner_ShortNames& entry = shortNames.get_inner_ShortNames(i);
        if (entry.get_chosen() == fandeck::inner_ShortNames::EFandeckName)
            entry.get_FandeckName();
    }
    fandeck::CustomColorNotes& notes = supplements.get_CustomColorNotes();
    for (size_t k = 0; k < notes.size_Notes() && k < 16; ++k)
        for (size_t j = 0; j < notes.get_Notes(k).size_Color() && j < 64; ++j) {
            fandeck::Notes_Color_inner_Color group(notes.get_Notes(k).get_Color(j).get_inner_Color(0));
            group.get_Note(3);
        }
    fandeck::ColorFormulas& formulas = root.get_ColorFormulas();
    for (size_t f = 0; f < formulas.size_Formula() && f < 64; ++f) {
        fandeck::Formula copy;
        copy = formulas.get_Formula(f);
        for (size_t a = 0; a < copy.size_Amount(); ++a)
            copy.get_Amount(a).get_Amount().as_double();
    }
    supplements.get_SpecialColors().get_ExcludeFromMatching().get_ExcludeFromMatching();
    return 0;
}
