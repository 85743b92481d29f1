/*
 * Turns a standard's index into a numbered map of condition names, taken from the front of one
 * shared table.
 */
#include "ReferenceConditionNames.h"

namespace {

// Data-set names: not translated.
const char* const kConditions[] = { "GRACoL 2006 Coated 1", "SWOP 2006 Coated 3", "SWOP 2006 Coated 5", "FOGRA31L",
    "FOGRA32L", "FOGRA33L", "FOGRA34L", "FOGRA35L", "FOGRA36L", "FOGRA37L", "FOGRA38L", "FOGRA39L", "FOGRA40L",
    "FOGRA41L", "FOGRA42L", "FOGRA43L", "FOGRA44L", "FOGRA45L", "FOGRA46L", "FOGRA47L", "FOGRA9S", "FOGRA48L",
    "FOGRA49L", "FOGRA50L", "FOGRA51", "FOGRA52" };
// The coated conditions must stay the first entries of kConditions: a name put before them would
// change this subset and shift the keys of all that follow.
constexpr int kCoatedConditions = 3;

QMap<int, QString>& lastConditions()
{
    static QMap<int, QString> conditions;
    return conditions;
}

} // namespace

QMap<int, QString> buildReferenceConditionNames(int standardIndex)
{
    int count = 0;
    if (standardIndex == 0 || standardIndex == 2)
        count = kCoatedConditions;
    else if (standardIndex == 1 || standardIndex == 3)
        count = int(sizeof kConditions / sizeof kConditions[0]);
    QMap<int, QString> names;
    // The key is the position in the table, so key 3 is "FOGRA31L" for index 1 and absent for
    // index 0.
    for (int key = 0; key < count; ++key)
        names.insert(key, QString::fromLatin1(kConditions[key]));
    return names;
}

QMap<int, QString> referenceConditionNames(int standardIndex)
{
    lastConditions() = buildReferenceConditionNames(standardIndex);
    return lastConditions();
}
