// The custom export options dialog as CGATSWrapper's opener.
#ifndef VELQUOR_CGATSEXPORTOPTIONSOPENER_H
#define VELQUOR_CGATSEXPORTOPTIONSOPENER_H

// The application calls it at start-up; a custom CGATS export then asks through the dialog.
void installCGATSExportOptionsDialog();

#endif
