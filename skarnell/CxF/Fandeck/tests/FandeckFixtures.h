// Fandeck documents and fandeck colour files of our own colours, shared by the tests.
#ifndef SKARNELL_FANDECK_TESTS_FANDECKFIXTURES_H
#define SKARNELL_FANDECK_TESTS_FANDECKFIXTURES_H

#include "Fandeck/FandeckDocument.h"

#include <string>

namespace FandeckTest {

// document() and fullDocument() both take the URI from here, so the test texts follow the
// library's constant instead of repeating it.
inline std::string ns()
{
    return fandeck::FANDECK_NAMESPACE_URI;
}

// A root in the fandeck namespace (default namespace) around the children.
inline std::string document(const std::string& children, const std::string& rootAttributes = "")
{
    // rootAttributes is pasted right behind the closing quote of xmlns, so a non-empty value must
    // begin with a space. Both arguments go in unescaped and must already be valid XML.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Fandeck xmlns=\"" + ns() + "\"" + rootAttributes + ">"
        + children + "</Fandeck>";
}

// The three mandatory children, smallest form.
inline std::string minimalChildren()
{
    // The elements carry no prefix, so they belong to the fandeck namespace only inside a root
    // that sets it as the default, as document() does.
    return "<Identification><Name>A</Name></Identification><Colors/><Pages/>";
}

// Every element of the document, with the fandeck namespace under the prefix given ("" for the
// default namespace).
inline std::string fullDocument(const std::string& prefix = "")
{
    // With the prefix f, @Page in the template becomes f:Page; with an empty prefix it becomes
    // plain Page.
    const std::string p = prefix.empty() ? "" : prefix + ":";
    // Each @ in this template is a mark for the loop below, so the content cannot hold a literal
    // one. Attributes carry no mark, as they stay unprefixed in both forms. C3 and M2 have no
    // text, the Sample of page 2 has only its ColorId, and the amount 1.5 stands between line
    // breaks.
    std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<@Fandeck @NSDECL xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation="@NS fandeck.xsd">
  <@Identification><@Name>Velquor Harbour</@Name><@Edition>First</@Edition><@Supplier>Velquor Paints</@Supplier>
    <@GUID>{7d1c}</@GUID><@Version>1.0</@Version></@Identification>
  <@Colors><@Color Id="C1">Harbour Blue</@Color><@Color Id="C2">Slate</@Color><@Color Id="C3"/></@Colors>
  <@Pages>
    <@Relations><@PageOrder>Numeric</@PageOrder><@RowOrder>Alphabetic</@RowOrder><@ColumnOrder>ElementOrder</@ColumnOrder></@Relations>
    <@Page Name="1"><@Sample ColorId="C1" Row="A" Column="1" ObjectId="O1"/><@Sample ColorId="C2" Row="B" Column="1" ObjectId="O2"/></@Page>
    <@Page Name="2"><@Sample ColorId="C3"/></@Page>
  </@Pages>
  <@ColorHarmonies>
    <@Methods><@Method Id="M1">Complementary</@Method><@Method Id="M2"/></@Methods>
    <@Color ColorId="C1"><@Harmony ColorId="C2" MethodId="M1" Primary="1"/><@Harmony ColorId="C3" MethodId="M2"/></@Color>
  </@ColorHarmonies>
  <@ColorFormulas>
    <@Ingredients><@Ingredient Id="I1">White base</@Ingredient><@Ingredient Id="I2">Blue tint</@Ingredient></@Ingredients>
    <@Formula ColorId="C1"><@Amount IngredientId="I1">0.75</@Amount><@Amount IngredientId="I2">
      1.5
    </@Amount></@Formula>
  </@ColorFormulas>
  <@Supplements>
    <@ShortNames><@FandeckName>VH</@FandeckName><@Color ColorId="C1">HB</@Color><@Ingredient IngredientId="I1">WB</@Ingredient><@HarmonyMethod MethodId="M1">Co</@HarmonyMethod><@FandeckEdition>1st</@FandeckEdition></@ShortNames>
    <@LocalizedNames><@Names xml:lang="de"><@FandeckName>Velquor Hafen</@FandeckName><@FandeckEdition>Erste</@FandeckEdition><@Color ColorId="C1">Hafenblau</@Color><@Ingredient IngredientId="I1">Weiss</@Ingredient><@HarmonyMethod MethodId="M1">Komplementär</@HarmonyMethod></@Names></@LocalizedNames>
    <@SalesRegions><@Region Company="Velquor Paints"><@Name xml:lang="en">North</@Name><@Name xml:lang="fr">Nord</@Name></@Region></@SalesRegions>
    <@SpecialColors><@ExcludeFromMatching Device="TK40">C3</@ExcludeFromMatching></@SpecialColors>
    <@CustomColorNotes>
      <@Layout Device="TK40"><@Field Name="Line1">Note</@Field></@Layout>
      <@Notes xml:lang="en"><@Color ColorId="C1"><@Note Kind="Usage">Indoor</@Note><@Note Kind="Finish">Matte</@Note></@Color></@Notes>
    </@CustomColorNotes>
  </@Supplements>
</@Fandeck>)";
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '@') {
            out += text[i];
            continue;
        }
        // @NSDECL is tested before @NS because the shorter mark also matches its beginning.
        if (text.compare(i, 7, "@NSDECL") == 0) {
            out += (prefix.empty() ? "xmlns=\"" : "xmlns:" + prefix + "=\"") + ns() + "\"";
            // Six here and one from the loop's increment pass the seven characters of the mark;
            // @NS takes two and one.
            i += 6;
        } else if (text.compare(i, 3, "@NS") == 0) {
            out += ns();
            i += 2;
        } else {
            // Only the @ is replaced; the element name behind it is copied by the following
            // rounds.
            out += p;
        }
    }
    return out;
}

} // namespace FandeckTest

#endif
