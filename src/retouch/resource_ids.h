#pragma once
// Resource ids of retouching.

// Pixel cloning.
#define IDS_CLONE_APPLYING 43100  // "Applying pixel cloning"

// The pixel-cloning dialog.
#define IDD_PIXEL_CLONING 1606
#define IDC_CLONE_LINK 1355
#define IDC_CLONE_COUNTER 1377
#define IDC_CLONE_HELP 1446
#define IDC_CLONE_SHAPE_LABEL 1449
#define IDC_CLONE_BRUSH 1640
#define IDC_CLONE_HEIGHT_SLIDER 1642
#define IDC_CLONE_WIDTH_SLIDER 1643
#define IDC_CLONE_WIDTH 1644
#define IDC_CLONE_HEIGHT 1645
#define IDC_CLONE_UNDO 1646
#define IDC_CLONE_AUTO_COLOR 1647
#define IDC_CLONE_AUTO_TEXTURE 1648
#define IDC_CLONE_OPACITY 1653
#define IDC_CLONE_OPACITY_SLIDER 1656
#define IDC_CLONE_WIDTH_LABEL 1657
#define IDC_CLONE_HEIGHT_LABEL 1658
#define IDC_CLONE_OPACITY_LABEL 1659
#define IDC_CLONE_COUNTER_LABEL 1660
#define IDC_CLONE_SIZE_GROUP 1661
// The brush-shape menu's commands: the first shape's, then one a shape.
#define IDM_CLONE_SHAPE_FIRST 10600
