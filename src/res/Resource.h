// Resource ids shared by the .rc files and the code.
#pragma once

#define IDI_KORVALA 100
#define IDD_OPACITY 106
#define IDD_NAME 121
#define IDD_SNIPPET_VARS 130
#define IDD_SNIPPET_POPUP 131
#define IDD_RULES 150
#define IDD_RULE_EDIT 151
#define IDD_RULE_PREVIEW 152
#define IDD_RULE_INPUT 153
#define IDD_RULE_SUGGEST 154
#define IDD_RULE_LOG 155
#define IDD_NEW_AREA_TYPE 166
#define IDD_NEW_DESKTOP 167
