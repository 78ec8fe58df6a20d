// The printed address sheet, address table, special-days list, labels, envelopes and the archive
// disk's label: the renderers the print driver calls for these print kinds.
#pragma once

namespace platform {
class Window;
}

int PrintAddressSheet(platform::Window* owner);
int PrintAddressTable(platform::Window* owner);
int PrintSpecialDays(platform::Window* owner);
int PrintAddressLabel(platform::Window* owner);
int PrintEnvelope(platform::Window* owner);
int PrintArchiveLabel(platform::Window* owner);

// Loads record `recordNumber` of the address file into AddressBuffer; -1 loads the address the
// address dialogs show. 0 when loaded.
int LoadAddressForPrinting(int recordNumber);

// Installs the renderers above and the address loader in the print driver.
void RegisterAddressReports();
