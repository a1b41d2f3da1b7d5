#pragma once
// The module's two accelerator tables and the commands their keys send. The main table is
// offered the messages of every window and tool dialog of the run; the second one only the
// job manager's, after the main one. A command is read by the window that receives it, so
// one id may mean different things in different windows (40021 quits the main window and
// pastes in the job manager).

#define IDR_MAIN_ACCELERATORS 219
#define IDR_TOOL_ACCELERATORS 441

// Keys of the main table.
#define IDM_ACCEL_UNDO 40001        // Ctrl+Z: exchange the settings with the saved copy
#define IDM_ACCEL_CLOSE 40007       // Ctrl+W: close the window, as Cancel
#define IDM_ACCEL_SELECT_ALL 40008  // Ctrl+A
#define IDM_ACCEL_ALT_DIGIT 40009   // Alt+0 to Alt+9 send 40009 to 40018
#define IDM_ACCEL_QUIT 40021        // Ctrl+Q: end the run
#define IDM_ACCEL_EXIT 40024        // Alt+F4: end the run

// Keys of the second table, for the job manager's entries and files.
#define IDM_JOB_CUT 40020    // Ctrl+X (Alt+comma in the main table sends the same id)
#define IDM_JOB_PASTE 40021  // Ctrl+V (Ctrl+Q in the main table sends the same id)
#define IDM_JOB_NEW 40022    // Ctrl+N
#define IDM_JOB_SAVE 40023   // Ctrl+S
#define IDM_JOB_COPY 40026   // Ctrl+C
