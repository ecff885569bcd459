#pragma once
// The control kinds by type name, as the UI root creates controls from the documents.
namespace cadrelle {

// Registers the 24 kind names in their order ("bomuicontrol" first; a name already registered
// is left alone), notes the system's Unicode EDIT procedure and initialises OLE for the
// calling thread (the controls' drop targets need it). Call once at start on the UI thread.
void RegisterControlKinds();
// Ends what RegisterControlKinds began for the thread (OLE).
void FinishControlKinds();

}  // namespace cadrelle
