#include "Uploader/Uploader.h"
#include "UploadRoad.h"

void Uploader(bool offerCost, bool admitRevit) { upload::RunRoad(offerCost, admitRevit); }
