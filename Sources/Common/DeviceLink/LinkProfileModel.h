// The device-link profile page's model. The link build comes with the device-link pages' own
// work: the model has no data and builds no profile.
#ifndef VELQUOR_LINKPROFILEMODEL_H
#define VELQUOR_LINKPROFILEMODEL_H

#include "IccProfileModel.h"

class LinkProfileModel : public UnbuiltIccProfileModel {
    Q_OBJECT
public:
    LinkProfileModel();

    // False and a line.
    bool startProfileCreation() override;
};

#endif
