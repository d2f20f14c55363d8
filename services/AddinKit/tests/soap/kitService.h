// A one-operation service for the kit's own tests: a request with one text, a reply with a list
// inside a wrapper element.

//gsoap ns1 service name:      KitServiceSoapBinding
//gsoap ns1 service namespace: http://kitService.webservice.platform/
//gsoap ns1 schema namespace:  http://kitService.webservice.platform/
//gsoap ns1 schema form:       unqualified
//gsoap ns1 service style:     document
//gsoap ns1 service encoding:  literal

#import "stlvector.h"

class ns1__item
{ public:
    std::string*                      name                           0;
    struct soap*                      soap;
};

class ns1__itemList
{ public:
    std::vector<ns1__item*>           item                           0;
    struct soap*                      soap;
};

class ns1__listItems
{ public:
    std::string*                      filter                         0;
    struct soap*                      soap;
};

class ns1__listItemsResponse
{ public:
    ns1__itemList*                    return_                        0;
    struct soap*                      soap;
};

//gsoap ns1 service method-action: listItems ""
int __ns1__listItems(ns1__listItems* ns1__listItems_, ns1__listItemsResponse& ns1__listItemsResponse_);
