// The display-technology table "displayTechTypes.xml".
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "MatrixXMLParser.h"

// Parses the input into the shared table, then looks up one fixed display whether or not the parse
// succeeded; the instance outlives the call, hence the reset at the end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    const QString path = VelquorFuzz::writeInput(data, size, QStringLiteral("displayTechTypes.xml"));

    MatrixXMLParser* table = MatrixXMLParser::instance();
    QString error;
    table->parse(path, error);
    table->technologyType(QStringLiteral("ODV:CS2740"));
    // Every input starts from an empty table.
    MatrixXMLParser::resetForTests();
    return 0;
}
